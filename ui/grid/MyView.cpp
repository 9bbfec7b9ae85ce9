// The grid TView: construction, columns, lines, selection, painting,
// mouse, keyboard, scrolling, sorting and the link's view interface.

#include "ui/grid/MyView.h"

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>
#include <QScrollBar>
#include <QToolButton>
#include <QWheelEvent>
#include <qdrawutil.h>

#include <algorithm>
#include <cmath>

#include "foundation/lib/Codepage.h"
#include "foundation/lib/ConfigFiles.h"
#include "foundation/lib/MyFile.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/WorkFolder.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/UMyLanForm.h"
#include "ui/grid/GridInternal.h"

namespace {

// Sets UpdatesHeld for a bulk change and puts back what it was, without
// the repaint and the events of ReleaseUpdates.
class HeldUpdates {
 public:
  // Remembers the earlier value instead of assuming false, so that a scope inside a HoldUpdates
  // period, or inside another such scope, leaves updates held when it ends.
  explicit HeldUpdates(TView& view) : view_(view), was_(view.UpdatesHeld) { view.UpdatesHeld = true; }
  // Runs on every way out of the scope, including an early return such as the one in
  // ToggleSortColumn.
  ~HeldUpdates() { view_.UpdatesHeld = was_; }
  // A copy would put the flag back a second time, at the wrong moment.
  HeldUpdates(const HeldUpdates&) = delete;
  HeldUpdates& operator=(const HeldUpdates&) = delete;

 private:
  TView& view_;
  bool was_;
};

// Halves go to the even neighbour under the default rounding mode: 2.5 gives 2 and 3.5 gives 4.
std::int32_t RoundEven(double value) { return static_cast<std::int32_t>(std::nearbyint(value)); }

// Strips blanks and control characters at both ends; a text of nothing else becomes empty. The
// bytes are compared as unsigned, since the bytes of UTF-8 letters such as ø could otherwise be
// negative and be stripped too.
std::string TrimmedText(std::string_view text) {
  std::size_t b = 0, e = text.size();
  while (b < e && static_cast<unsigned char>(text[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(text[e - 1]) <= ' ') --e;
  return std::string(text.substr(b, e - b));
}

constexpr const char* kColumnHint =
    "¦Klikk med høyre mustast for søk i kolonnen¦Click with the right mouse button to search the "
    "column¦Klikk med høgre mustast for søk i kolonna";
constexpr const char* kTextColumnHint =
    "¦En stjerne indikerer om det finnes mer tekst for denne posten¦An asterix indicates more text "
    "for this recod¦Ei stjerne betyr at det finnes ekstra tekst for denne posten";
constexpr const char* kDocColumnHint =
    "¦Antall dokumenter for denne posten¦The number of documents for this record¦Antal dokumenter "
    "for denne posten";

// The widest number of columns the header holds.
constexpr std::int32_t kMaxPanels = 100;
// Taken off the width of the row area in LayoutParts, whether or not there is anything to scroll.
constexpr int kScrollBarWidth = 20;

}  // namespace

// ---------------------------------------------------------------------------
// Cells of a line text

std::vector<std::string_view> SplitViewCells(std::string_view line) {
  // The cells are views into line, so its text must outlive them. "A\r\nB\rC" gives A, B and C; an
  // empty line gives one empty cell, and a separator at the end gives a last empty cell.
  std::vector<std::string_view> cells;
  std::size_t pos = 0;
  for (;;) {
    const std::size_t cr = line.find('\r', pos);
    if (cr == std::string_view::npos) {
      cells.push_back(line.substr(pos));
      break;
    }
    cells.push_back(line.substr(pos, cr - pos));
    pos = cr + 1;
    if (pos < line.size() && line[pos] == '\n') ++pos;
  }
  return cells;
}

bool IsSymbolCell(std::string_view cell) {
  // The length is counted in characters, not bytes, so "#ø" is a symbol cell although it takes
  // three bytes.
  return !cell.empty() && cell[0] == '#' && Utf8Length(cell) == 2;
}

char32_t SymbolOfCell(std::string_view cell) {
  const std::u32string chars = Utf8ToU32(cell);
  // A text that is not two characters long gives 0. The leading '#' is not checked here, so
  // callers ask IsSymbolCell first.
  return chars.size() == 2 ? chars[1] : U'\0';
}

// ---------------------------------------------------------------------------
// Settings the grid takes from the shell

namespace {
std::string& DeveloperCode() {
  // Created on first use, so it is ready even if another source file asks for it during start-up.
  static std::string code;
  return code;
}
}  // namespace

void SetViewDeveloperUserCode(const std::string& Code) { DeveloperCode() = Code; }
const std::string& ViewDeveloperUserCode() { return DeveloperCode(); }

bool IsViewDeveloperUser() {
  const std::string code = TrimText(DeveloperCode());
  // While no developer code is set nobody counts as developer, not even a user whose own code is
  // blank.
  return !code.empty() && TrimText(CurrentUser.Code.get()) == code;
}

// ---------------------------------------------------------------------------
// TViewBox: the row area

TViewBox::TViewBox(TView* view) : QWidget(view), view_(view) {
  // Qt does not clear the background of an opaque widget. PaintRows must therefore cover the whole
  // area it is asked for, including the space below the last line.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAutoFillBackground(false);
  // The focus stays with the grid, which handles the keys; BoxMouseDown gives it the focus on a
  // click.
  setFocusPolicy(Qt::NoFocus);
  // Without tracking, move events come only while a button is down, which is all that drag
  // selection needs.
  setMouseTracking(false);
}

void TViewBox::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  view_->PaintRows(painter, event->rect());
  ++paintCount_;
}

bool TViewBox::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    const std::string whole = view_->CellToolTip(help->pos());
    // An empty text hides a tip still showing from another cell.
    if (whole.empty()) QToolTip::hideText();
    else QToolTip::showText(help->globalPos(), QString::fromStdString(whole), this);
    // Reported as handled, so that QWidget does not go on to show a tool tip of its own.
    return true;
  }
  return QWidget::event(event);
}

void TViewBox::mousePressEvent(QMouseEvent* event) { view_->BoxMouseDown(event); }
void TViewBox::mouseReleaseEvent(QMouseEvent* event) { view_->BoxMouseUp(event); }
void TViewBox::mouseMoveEvent(QMouseEvent* event) { view_->BoxMouseMove(event); }
void TViewBox::mouseDoubleClickEvent(QMouseEvent* event) { view_->BoxDoubleClick(event); }

// ---------------------------------------------------------------------------
// TViewColumn

TViewColumn::TViewColumn(TView* view, QWidget* parent) : QFrame(parent), View(view) {
  // Moves are needed without a button down: ColumnMouseMove changes the cursor as the mouse nears
  // an edge of the panel.
  setMouseTracking(true);
  setAutoFillBackground(false);
}

void TViewColumn::SetCaption(const std::string& caption) {
  caption_ = caption;
  update();
}

// The bold caption marks the sorted column; the sort methods of the grid set and clear it.
void TViewColumn::SetBold(bool bold) {
  bold_ = bold;
  QFont f = font();
  f.setBold(bold);
  setFont(f);
  update();
}

void TViewColumn::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRect r = rect();
  painter.fillRect(r, palette().button());
  // Outer and inner bevel raised.
  qDrawWinPanel(&painter, r, palette(), false);
  painter.setPen(palette().buttonText().color());
  painter.setFont(font());
  const QRect textRect = CaptionRect();
  painter.setClipRect(textRect);
  const QString shown = ShownCaption();
  // Right alignment is used only while the text fits. In a panel too narrow even for the shortened
  // caption, it would push the beginning out of view.
  const bool fits = QFontMetrics(font()).horizontalAdvance(shown) <= textRect.width();
  painter.drawText(textRect,
                   Qt::AlignVCenter | (rightAligned_ && fits ? Qt::AlignRight : Qt::AlignLeft) |
                       Qt::TextSingleLine,
                   shown);
}

QRect TViewColumn::CaptionRect() const {
  // Right of the sum button, when the panel has one.
  const int left = SumButton && !SumButton->isHidden() ? SumButton->geometry().right() + 2 : 3;
  return rect().adjusted(left, 1, -3, -1);
}

QString TViewColumn::ShownCaption() const {
  // A caption wider than its room shows its beginning, cut with an ellipsis.
  return QFontMetrics(font()).elidedText(QString::fromStdString(caption_), Qt::ElideRight,
                                         std::max(0, CaptionRect().width()));
}

// The panel keeps no mouse logic of its own: dragging a border changes its neighbour as well, so
// the grid handles the events of all panels.
void TViewColumn::mousePressEvent(QMouseEvent* event) { View->ColumnMouseDown(this, event); }
void TViewColumn::mouseMoveEvent(QMouseEvent* event) { View->ColumnMouseMove(this, event); }
void TViewColumn::mouseReleaseEvent(QMouseEvent* event) { View->ColumnMouseUp(this, event); }

// ---------------------------------------------------------------------------
// TView: construction

TView::TView(QWidget* AOwner) : QFrame(AOwner), lines_(std::make_unique<TStrFpList>()) {
  setFrameStyle(QFrame::NoFrame);
  setFocusPolicy(Qt::StrongFocus);

  header_ = new QFrame(this);
  header_->setAutoFillBackground(true);
  header_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  header_->setCursor(Qt::ArrowCursor);

  scrollBar_ = new QScrollBar(Qt::Vertical, this);
  scrollBar_->setFocusPolicy(Qt::NoFocus);
  scrollBar_->setRange(0, 0);
  // Listens to the user's actions rather than to value changes. Qt sends this signal before the
  // bar's value is updated, so ScrollBarAction can correct the position first.
  connect(scrollBar_, &QScrollBar::actionTriggered, this, [this](int action) { ScrollBarAction(action); });

  box_ = new TViewBox(this);

  const int fontHeight = QFontInfo(font()).pixelSize();
  // Font height plus 7 pixels: a 13 pixel font gives a header of 20. BuildPanels works it out
  // again from the row font.
  HeaderHeight = fontHeight + 7;
  // Header, scroll bar and row area must all exist before they are laid out.
  LayoutParts();
  UpdateScrollRange();
}

TView::~TView() {
  // The editor's control is a child of the grid; free the editor first.
  cellEdit_.reset();
}

QWidget* TView::RowArea() const { return box_; }

// Returns nullptr for a number outside the panels, so callers can pass an unchecked column number
// and test the result.
TViewColumn* TView::Column(std::int32_t ColNr) const {
  if (ColNr < 0 || ColNr >= static_cast<std::int32_t>(panels_.size())) return nullptr;
  return panels_[static_cast<std::size_t>(ColNr)];
}

QFont TView::RowFont() const { return box_->font(); }

// The header takes the full width on top, and the rest is shared by the rows and the scroll bar. A
// 400 x 300 grid with a header of 20 gives rows of 380 x 280 and the bar at x 380. The lower
// limits of 0 keep a very small grid from getting negative sizes.
void TView::LayoutParts() {
  const int w = width();
  const int h = height();
  header_->setGeometry(0, 0, w, HeaderHeight);
  const int top = HeaderHeight;
  const int rest = std::max(0, h - top);
  scrollBar_->setGeometry(std::max(0, w - kScrollBarWidth), top, kScrollBarWidth, rest);
  box_->setGeometry(0, top, std::max(0, w - kScrollBarWidth), rest);
}

void TView::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  // The row area must have its new size before ViewResize, which counts rows and fits columns from
  // it.
  LayoutParts();
  ViewResize();
}

void TView::ViewResize() {
  HeldUpdates held(*this);
  UpdateScrollRange();
  // Only a new width refits the columns, so a change of height keeps the widths the user has
  // dragged.
  if (width() != LastWidth) {
    FitColumnsToWidth();
    LastWidth = width();
  }
  LastHeight = height();
}

void TView::showEvent(QShowEvent* event) {
  QFrame::showEvent(event);
  UpdateScrollRange();
}

// ---------------------------------------------------------------------------
// View font ("View.ini", section FONT)

void TView::ReadViewFont() {
  if (FontLoaded) return;
  // Set before the file is read, so a missing file is not looked for again. PaintRows calls this
  // method on every paint.
  FontLoaded = true;
  std::string bytes;
  if (!LoadStrFromFile("View.ini", bytes)) return;
  const std::vector<std::string> lines = SplitTextLines(Cp1252ToUtf8(bytes));
  bool inFont = false;
  for (const std::string& raw : lines) {
    const std::string line = TrimmedText(raw);
    if (line.empty() || line[0] == ';') continue;
    if (line.front() == '[') {
      const std::size_t close = line.find(']');
      // Any other section heading, or one without its closing bracket, ends the FONT section, and
      // the lines after it are skipped.
      inFont = close != std::string::npos && UpperText(TrimmedText(line.substr(1, close - 1))) == "FONT";
      continue;
    }
    if (!inFont) continue;
    const std::size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string key = UpperText(TrimmedText(line.substr(0, eq)));
    const std::string value = line.substr(eq + 1);
    if (key == "FONTNAME") {
      FontName = value;
    } else if (key == "FONTSIZE") {
      std::int32_t size = 0;
      // A size that is not a number leaves FontSize as it was.
      if (ParseIntText(value, size)) FontSize = size;
    }
  }
  // A size without a font name is not applied; the row area then keeps the font it has.
  if (StrNotBlank(FontName)) {
    QFont f(QString::fromStdString(FontName));
    f.setPointSize(std::max(1, FontSize));
    f.setBold(false);
    f.setItalic(false);
    f.setUnderline(false);
    box_->setFont(f);
  }
}

// ---------------------------------------------------------------------------
// Columns

void TView::ClearColumns() {
  // The editor is closed while the columns it sits on still exist.
  CloseCellEdit();
  // Deleting a panel deletes its sum button too, so sumButtons_ is emptied along with panels_ to
  // leave no dangling pointers.
  for (TViewColumn* panel : panels_) delete panel;
  panels_.clear();
  sumButtons_.clear();
  PanelCount = 0;
  lines_->SetHeader("");
}

void TView::SetHeader(const std::string& HeaderText) {
  // An empty header is ignored and leaves the present columns standing; ClearColumns is the way to
  // remove them.
  if (HeaderText.empty()) return;
  // The font comes first, because BuildPanels takes the header and row heights from the font of
  // the row area.
  ReadViewFont();
  QFont viewFont = box_->font();
  if (StrNotBlank(FontName) && FontSize > 1) {
    viewFont.setPointSize(FontSize);
    box_->setFont(viewFont);
  }

  ClearColumns();
  // Must follow ClearColumns, which empties the header in the line store.
  lines_->SetHeader(LanText(HeaderText));
  BuildPanels();
}

// Makes one panel for each column in the line store's header. The old panels must be gone already,
// since the new ones are appended to panels_; SetHeader and TakeList both see to that.
void TView::BuildPanels() {
  const QFont viewFont = box_->font();
  header_->setFont(viewFont);
  HeaderHeight = QFontInfo(viewFont).pixelSize() + 7;
  // For a 13 pixel font the header is 20 high and a row 0.85 * 20 = 17. The minimum of 1 protects
  // the code that divides by RowHeight.
  RowHeight = std::max(1, RoundEven(0.85 * HeaderHeight));
  LayoutParts();

  // Columns beyond the limit stay in the line store but get no panel. ColumnCount can then be
  // larger than panels_.size(), so a column number has to be tested against the panels before it
  // indexes them.
  const std::int32_t count = std::min(lines_->ColumnCount(), kMaxPanels);
  int left = 0;
  for (std::int32_t c = 0; c < count; ++c) {
    const TColumnCtl* col = lines_->Column(c);
    auto* panel = new TViewColumn(this, header_);
    panel->ColNr = c;
    panel->Kind = col->Kind;
    panel->Format = col->Format;
    panel->SortedBy = col->Sorted;
    panel->Ascending = col->Ascending;
    panel->MinChars = col->MinWidth;
    panel->WidthChars = col->Width;
    panel->Editable = col->CFlag;
    panel->Summable = col->Kind == 'I' || col->Kind == 'K';
    std::string title = col->Title;
    std::string hint = kColumnHint;
    if (title == "T") {
      hint = kTextColumnHint;
    } else if (title == "O") {
      // A column titled "O" is shown as "D" and loses its sum button. ColumnTitle reads the
      // caption, so FindColumn also knows this column as "D".
      title = "D";
      panel->Summable = false;
      hint = kDocColumnHint;
    }
    panel->setToolTip(QString::fromStdString(LanText(hint)));
    const double factor = (col->Kind == 'I' || col->Kind == 'J') ? IntCharWidth : TextCharWidth;
    panel->NaturalWidth = RoundEven(col->Width * factor);
    panel->MinWidth = RoundEven(col->MinWidth * factor);
    panel->setGeometry(left, 0, panel->NaturalWidth, HeaderHeight);
    left += panel->NaturalWidth;
    panel->setCursor(Qt::SplitHCursor);
    panel->setFont(viewFont);
    // The blanks keep the caption off the borders; ColumnTitle trims them away again.
    panel->SetCaption(" " + Utf8Left(title, 80) + " ");
    panel->SetBold(panel->SortedBy);
    panel->SetRightAligned(col->Kind >= 'I' && col->Kind <= 'L');
    // A child added to a parent that is already visible stays hidden until it is shown.
    panel->show();
    panels_.push_back(panel);
  }
  PanelCount = count;
  // The value -1 switches this total off and is left alone.
  if (TotalColumnWidth != -1) TotalColumnWidth = left;
  // Needs the finished panels_, since the buttons are placed inside the panels.
  CreateSumButtons();
  UpdateScrollRange();
  Paint();
}

void TView::GetHeader(std::string& HeaderText) { HeaderText = lines_->GetHeader(); }

std::int32_t TView::ColumnCount() const { return lines_->ColumnCount(); }

// Returns false and an empty title when the column has no panel, so an old text in Title is not
// taken for the answer.
bool TView::ColumnTitle(std::int32_t ColNr, std::string& Title) const {
  const TViewColumn* panel = Column(ColNr);
  if (panel == nullptr) {
    Title.clear();
    return false;
  }
  Title = TrimmedText(panel->Caption());
  return true;
}

std::string TView::ColumnTitle(std::int32_t ColNr) const {
  std::string title;
  ColumnTitle(ColNr, title);
  return title;
}

std::int32_t TView::ColumnPixelWidth(std::int32_t ColNr) const {
  const TViewColumn* panel = Column(ColNr);
  return panel == nullptr ? 0 : panel->width();
}

bool TView::IsTextColumn(std::int32_t ColNr) const { return lines_->ColumnType(ColNr) == 'A'; }
bool TView::IsIntColumn(std::int32_t ColNr) const {
  const char k = lines_->ColumnType(ColNr);
  return k == 'I' || k == 'J';
}
bool TView::IsDateColumn(std::int32_t ColNr) const { return lines_->ColumnType(ColNr) == 'D'; }
bool TView::IsHoursColumn(std::int32_t ColNr) const {
  const char k = lines_->ColumnType(ColNr);
  return k == 'K' || k == 'L';
}

bool TView::IsColumnOfKind(std::int32_t ColNr, std::int32_t Kind) const {
  switch (Kind) {
    case 0: return IsTextColumn(ColNr);
    case 1: return IsIntColumn(ColNr);
    case 2: return IsDateColumn(ColNr);
    case 3: return IsHoursColumn(ColNr);
    // An unknown kind matches no column, so FindColumn called with one ends in its not-found path.
    default: return false;
  }
}

bool TView::FindColumn(const std::string& Title, std::int32_t& ColNr, std::int32_t Kind, bool ShowError) {
  // Languages 4 to 6 read as English, so 1 to 3 give every variant.
  std::vector<std::string> variants;
  for (std::uint16_t lang = 1; lang <= 3; ++lang) {
    const std::string v = UpperText(LanString(lang, Title));
    // A blank variant would match the first column without a title.
    if (StrIsBlank(v)) continue;
    if (std::find(variants.begin(), variants.end(), v) == variants.end()) variants.push_back(v);
  }
  for (std::int32_t c = 0; c < ColumnCount(); ++c) {
    // The kind must match as well as the title, so columns sharing a title can be told apart.
    // Among equal matches the leftmost wins.
    if (!IsColumnOfKind(c, Kind)) continue;
    const std::string title = UpperText(ColumnTitle(c));
    if (std::find(variants.begin(), variants.end(), title) != variants.end()) {
      ColNr = c;
      return true;
    }
  }
  // ColNr is set on failure too, so a caller that ignores the result does not go on with an old
  // column.
  ColNr = -1;
  if (ShowError) LanMessageDlg(parentWidget(), "Error finding " + Title + " column", TMsgDlgType::Error, mbOK);
  return false;
}

// Shares the width of the row area among the columns in proportion to their natural widths: 100
// and 300 in a width of 800 become 200 and 600. Widths dragged by the user are not part of this,
// so a refit replaces them.
void TView::FitColumnsToWidth() {
  if (panels_.empty()) return;
  const int w = box_->width();
  double s = 0;
  for (const TViewColumn* p : panels_) s += p->NaturalWidth;
  // Guards the division below and skips a grid that has no width yet.
  if (s <= 0 || w <= 0) return;
  int left = 0;
  for (TViewColumn* p : panels_) {
    // No column goes below its minimum, so the sum may exceed the room.
    const int width = std::max(RoundEven(p->NaturalWidth / s * w), p->MinWidth);
    p->setGeometry(left, 0, width, HeaderHeight);
    left += width;
  }
  TViewColumn* last = panels_.back();
  const int excess = left - w;
  // Rounding and minimum widths can make the columns too wide. With 410 pixels for a room of 400
  // the last column gives up 10; if it is not wider than the excess, the columns are left running
  // past the edge.
  if (excess > 0 && excess < last->width()) last->setGeometry(last->x(), 0, last->width() - excess, HeaderHeight);
  Paint();
}

// Sets the panels edge to edge again with the widths they have, after a drag has left a gap or an
// overlap.
void TView::PlacePanels() {
  int left = 0;
  for (TViewColumn* p : panels_) {
    p->setGeometry(left, 0, p->width(), HeaderHeight);
    left += p->width();
  }
}

// Takes over column widths that have changed in the line store since the panels were made.
void TView::TakeColumnWidthsFromList() {
  bool changed = false;
  int left = 0;
  for (std::size_t c = 0; c < panels_.size(); ++c) {
    TViewColumn* p = panels_[c];
    const TColumnCtl* col = lines_->Column(static_cast<std::int32_t>(c));
    // Compared with the character widths taken last, not with pixels, so a column the user has
    // dragged keeps its width as long as the list's own width is the same.
    if (col != nullptr && (col->Width != p->WidthChars || col->MinWidth != p->MinChars)) {
      const double factor = (col->Kind == 'I' || col->Kind == 'J') ? IntCharWidth : TextCharWidth;
      p->WidthChars = col->Width;
      p->MinChars = col->MinWidth;
      p->NaturalWidth = RoundEven(col->Width * factor);
      p->MinWidth = RoundEven(col->MinWidth * factor);
      p->setGeometry(left, 0, p->NaturalWidth, HeaderHeight);
      changed = true;
    } else if (changed) {
      // A column to the right of a changed one keeps its width but has to move.
      p->setGeometry(left, 0, p->width(), HeaderHeight);
    }
    left += p->width();
  }
  if (changed && TotalColumnWidth != -1) TotalColumnWidth = left;
}

// ---------------------------------------------------------------------------
// Lines

std::int32_t TView::AddLine(std::string_view Text, std::int32_t fp) {
  const std::int32_t row = lines_->AddLine(Text, fp);
  // While updates are held a line is only stored. ReleaseUpdates later brings the scroll range,
  // the painting and the events up to date in one go.
  if (!UpdatesHeld) {
    UpdateScrollRange();
    Paint();
    DoListChanged();
  }
  return row;
}

std::int32_t TView::AddSeparatorLine() {
  const std::int32_t row = lines_->AddSeparatorLine();
  // Unlike AddLine, a separator raises no list-changed event.
  if (!UpdatesHeld) {
    UpdateScrollRange();
    Paint();
  }
  return row;
}

std::int32_t TView::InsertLine(std::int32_t Index, std::string_view Text, std::int32_t fp) {
  const std::int32_t row = lines_->InsertLine(Index, Text, fp);
  if (row >= 0 && CurrentLineNr >= row) ++CurrentLineNr;
  if (!UpdatesHeld) {
    UpdateScrollRange();
    Paint();
    DoListChanged();
  }
  return row;
}

std::int32_t TView::SetLine(std::int32_t LineNr, std::string_view Text, std::int32_t fp) {
  // Frozen lines report success although nothing is written, so callers carry on as usual.
  if (LinesFrozen) return 1;
  const bool selected = lines_->IsSelected(LineNr);
  const bool ok = lines_->SetLine(LineNr, Text, fp);
  if (!UpdatesHeld) {
    Paint();
    DoListChanged();
    // The text of a selected line is part of what the selection shows, so its listeners are told
    // as well.
    if (selected) DoSelChanged();
  }
  return ok ? 1 : 0;
}

// Writes the line without painting or events, whether or not updates are held; the caller repaints
// when it is done.
std::int32_t TView::SetLineNoRefresh(std::int32_t LineNr, std::string_view Text, std::int32_t fp) {
  if (LinesFrozen) return 1;
  return lines_->SetLine(LineNr, Text, fp) ? 1 : 0;
}

bool TView::DeleteLine(std::int32_t LineNr) {
  // Asked before the delete, because afterwards this number belongs to the next line.
  const bool selected = lines_->IsSelected(LineNr);
  // An editor on this line would be left without its line, so it is dropped.
  if (cellEdit_ && cellEdit_->LineNr == LineNr) cellEdit_.reset();
  const bool ok = lines_->DeleteLine(LineNr);
  // Counts up where lines are taken away: here and in ClearLines, TakeList and DeleteFpsText. A
  // changed value means that line numbers kept from before may be out of date.
  if (ok) ++linesGeneration_;
  if (ok) {
    if (CurrentLineNr == LineNr) CurrentLineNr = -1;
    else if (CurrentLineNr > LineNr) --CurrentLineNr;
  }
  if (!UpdatesHeld) {
    UpdateScrollRange();
    Paint();
    if (selected) DoSelChanged();
    DoListChanged();
  }
  return ok;
}

void TView::ClearLines() {
  // The editor goes first, before the line it edits.
  cellEdit_.reset();
  ++linesGeneration_;
  lines_->ClearLines();
  CurrentLineNr = -1;
  TopLine = 0;
  SetScrollPosition(0);
  UpdateScrollRange();
  DoListChanged();
  DoSelChanged();
  Paint();
}

void TView::ClearAll() {
  ClearLines();
  ClearColumns();
  lines_->ClearAll();
  altViews_.clear();
  Paint();
}

std::int32_t TView::LineCount() const { return lines_->Count(); }
std::string TView::LineText(std::int32_t LineNr) const { return lines_->GetLineText(LineNr); }
std::string TView::CurrentLineText() const { return lines_->GetLineText(CurrentLineNr); }
std::int32_t TView::LineFp(std::int32_t LineNr) const { return lines_->GetFp(LineNr); }
bool TView::SetLineFp(std::int32_t LineNr, std::int32_t fp) { return lines_->SetFp(LineNr, fp); }
std::int32_t TView::LineTag(std::int32_t LineNr) const { return lines_->GetLineTag(LineNr); }
bool TView::SetLineTag(std::int32_t LineNr, std::int32_t Tag) { return lines_->SetLineTag(LineNr, Tag); }
std::uint16_t TView::LineFlags(std::int32_t LineNr) const { return lines_->GetFlags(LineNr); }
std::uint16_t TView::SetLineFlags(std::int32_t LineNr, std::uint16_t Flags) {
  return lines_->SetFlags(LineNr, Flags);
}
// Adds the given bits to those already set, whereas SetLineFlags hands the store a whole new
// value.
std::uint16_t TView::AddLineFlags(std::int32_t LineNr, std::uint16_t Flags) {
  return lines_->SetFlags(LineNr, static_cast<std::uint16_t>(lines_->GetFlags(LineNr) | Flags));
}
bool TView::LineHasFlags(std::int32_t LineNr, std::uint16_t Mask) const {
  if (LineNr < 0 || LineNr >= LineCount()) return false;
  // Every bit of Mask must be set. A mask of 0 is therefore true for any existing line.
  return (lines_->GetFlags(LineNr) & Mask) == Mask;
}

// ---------------------------------------------------------------------------
// Cells

bool TView::GetCell(std::int32_t LineNr, std::int32_t ColNr, std::string& Text) const {
  if (LineNr < 0 || LineNr >= LineCount() || ColNr < 0) {
    Text.clear();
    return false;
  }
  Text = std::string(lines_->CellView(LineNr, ColNr));
  return true;
}

// Gives an empty text for a cell outside the grid; GetCell tells that apart from a cell that is
// empty.
std::string TView::Cell(std::int32_t LineNr, std::int32_t ColNr) const {
  std::string text;
  GetCell(LineNr, ColNr, text);
  return text;
}

// Changes the line store only. The caller repaints, as AppendToCell does with PaintLine.
bool TView::SetCell(std::int32_t LineNr, std::int32_t ColNr, std::string_view Text) {
  return lines_->SetSubString(LineNr, ColNr, Text);
}

std::int32_t TView::CellInt(std::int32_t LineNr, std::int32_t ColNr) const {
  std::int32_t value = 0;
  // Blank or unreadable text counts as 0, so the result cannot show whether the cell held a
  // number.
  if (!ParseIntText(Cell(LineNr, ColNr), value)) return 0;
  return value;
}

double TView::CellFloat(std::int32_t LineNr, std::int32_t ColNr) const {
  if (ColNr < 0 || LineNr < 0 || LineNr >= LineCount()) return 0;
  double value = 0;
  if (!ParseFloatText(lines_->CellView(LineNr, ColNr), value)) return 0;
  return value;
}

std::int32_t TView::CellDay(std::int32_t LineNr, std::int32_t ColNr) const {
  const std::string cell = Cell(LineNr, ColNr);
  if (StrIsBlank(cell)) return 0;
  return ParseDateText(cell);
}

double TView::CellDateTime(std::int32_t LineNr, std::int32_t ColNr) const {
  if (LineNr < 0 || LineNr >= LineCount()) return 0;
  return lines_->GetDateTime(LineNr, ColNr);
}

double TView::CellHours(std::int32_t LineNr, std::int32_t ColNr) const {
  if (LineNr < 0 || LineNr >= LineCount()) return 0;
  return lines_->GetHours(LineNr, ColNr);
}

double TView::AddToFloat(std::int32_t LineNr, std::int32_t ColNr, double Value, std::int32_t Decimals) {
  lines_->AddToFloat(LineNr, ColNr, Value, Decimals);
  PaintLine(LineNr);
  // Read back from the cell, so the caller gets the value as it now stands in the text.
  return CellFloat(LineNr, ColNr);
}

std::int32_t TView::AddToInt(std::int32_t LineNr, std::int32_t ColNr, std::int32_t Value) {
  lines_->AddToInt(LineNr, ColNr, Value);
  PaintLine(LineNr);
  return CellInt(LineNr, ColNr);
}

bool TView::AppendToCell(const std::string& Text, const std::string& Separator, std::int32_t LineNr,
                         std::int32_t ColNr, std::string& Result) {
  Result.clear();
  if (LineNr < 0 || LineNr >= LineCount() || ColNr < 0) return false;
  const std::string cell = Cell(LineNr, ColNr);
  // The separator is used only after existing text: "A" with ", " and "B" gives "A, B", while a
  // blank cell becomes just "B".
  const std::string updated = StrIsBlank(cell) ? Text : cell + Separator + Text;
  if (!SetCell(LineNr, ColNr, updated)) return false;
  Result = updated;
  PaintLine(LineNr);
  return true;
}

// ---------------------------------------------------------------------------
// Loading

bool TView::LoadTabText(std::string_view Text, bool WithHeader, bool WithFp) {
  ClearLines();
  const bool ok = lines_->LoadTabText(Text, WithHeader, WithFp);
  // Copied out first, because SetHeader empties the header in the line store before it sets the
  // new one.
  const std::string header = lines_->GetHeader();
  if (!header.empty()) SetHeader(header);
  UpdateScrollRange();
  Paint();
  return ok;
}

void TView::CopyFromList(const TStrFpList& List) {
  SetHeader(List.GetHeader());
  {
    // The lines go straight into the store, and the range, painting and list event follow once
    // after the loop.
    HeldUpdates held(*this);
    lines_->Reserve(List.Count(), 0);
    for (std::int32_t row = 0; row < List.Count(); ++row) {
      const std::int32_t added = lines_->AddLine(List.LineTextView(row), List.GetFp(row));
      if (added >= 0) lines_->SetFlags(added, List.GetFlags(row));
    }
  }
  UpdateScrollRange();
  Paint();
  DoListChanged();
}

// Puts a complete list in place of the present one without copying lines. The old list is returned
// and belongs to the caller.
std::unique_ptr<TStrFpList> TView::TakeList(std::unique_ptr<TStrFpList> List) {
  // A null list becomes an empty one, since the rest of the grid uses lines_ without testing it.
  if (!List) List = std::make_unique<TStrFpList>();
  cellEdit_.reset();
  ++linesGeneration_;
  // The panels are deleted here rather than through ClearColumns, which would also empty the
  // header of the list about to be handed back.
  for (TViewColumn* panel : panels_) delete panel;
  panels_.clear();
  sumButtons_.clear();
  PanelCount = 0;
  std::swap(lines_, List);
  CurrentLineNr = -1;
  TopLine = 0;
  ReadViewFont();
  // Must come after the swap: the panels are built from the header of the new list.
  BuildPanels();
  SetScrollPosition(0);
  UpdateScrollRange();
  Paint();
  DoListChanged();
  DoSelChanged();
  return List;
}

bool TView::IsFootLine(std::int32_t LineNr) const {
  if (LineNr < 0 || LineNr >= LineCount()) return false;
  // Head lines count as well as foot lines: with 10 lines, HeadLines 1 and FootLines 2, the answer
  // is true for 0, 8 and 9.
  return LineNr < lines_->HeadLines || LineNr >= LineCount() - lines_->FootLines;
}

// On an empty grid this asks about line -1, which gives false.
bool TView::LastLineIsFoot() const { return IsFootLine(LineCount() - 1); }

void TView::AddSumLines() {
  lines_->AddSumLines();
  if (!UpdatesHeld) {
    UpdateScrollRange();
    Paint();
  }
}

void TView::FillSumLine() {
  lines_->FillSumLine();
  Paint();
}

// ---------------------------------------------------------------------------
// Updates

void TView::HoldUpdates() { UpdatesHeld = true; }

void TView::ReleaseUpdates() {
  UpdateScrollRange();
  // Cleared before Paint and the events, which all do nothing while it is set.
  UpdatesHeld = false;
  Paint();
  // A grid that is not visible raises no events here, so its owner is not made to react to a list
  // nobody sees.
  if (isVisible()) {
    DoListChanged();
    DoSelChanged();
  }
}

void TView::ReleaseUpdatesToTop() {
  // Cleared before the release, so that the event handlers already see that no line is current.
  CurrentLineNr = -1;
  ReleaseUpdates();
  ScrollToTop();
}

// ---------------------------------------------------------------------------
// Selection and current line

bool TView::SelectLine(std::int32_t LineNr) {
  if (LineNr < 0 || LineNr >= LineCount()) return false;
  {
    // UnselectAll would raise a selection event for the moment with nothing selected. SelectLine
    // itself raises none; SelectAndClick adds the events.
    HeldUpdates held(*this);
    UnselectAll();
    // Set after UnselectAll, which puts it to -1.
    CurrentLineNr = LineNr;
    lines_->SelectLine(LineNr);
  }
  // Brings a partly hidden bottom row into view. With rows of 17 in an area of 100, row 5 spans 85
  // to 102, so the grid moves one line. A line further off is not reached this way;
  // SelectAndScrollTo is for that.
  if (LineNr >= LastVisibleLine && LineTop(LineNr) + RowHeight > box_->height() && LineNr > TopLine)
    ScrollDownOne();
  Paint();
  return true;
}

void TView::SelectAndClick(std::int32_t LineNr) {
  if (!SelectLine(LineNr)) return;
  // The click handlers run even while updates are held, whereas DoSelChanged is silent then.
  DoListClicked(CurrentLineNr, CurrentFp());
  DoSelChanged();
}

void TView::SelectAndScrollTo(std::int32_t LineNr) {
  if (LineNr < 0 || LineNr >= LineCount()) return;
  SelectAndClick(LineNr);
  const std::int32_t maxTop = std::max(0, LineCount() - VisibleRows);
  TopLine = std::clamp(LineNr, 0, maxTop);
  LastVisibleLine = TopLine + VisibleRows - 1;
  SetScrollPosition(TopLine);
  Paint();
}

std::int32_t TView::SelectFp(std::int32_t fp) {
  // Zero and negative values mean a line without a record, so they are not searched for.
  if (fp <= 0) return -1;
  const std::int32_t row = lines_->FindFp(fp);
  if (row < 0) return -1;
  SelectAndClick(row);
  return row;
}

std::int32_t TView::CurrentFp() { return lines_->GetFp(CurrentLineNr); }

bool TView::FindFp(std::int32_t fp, std::int32_t& LineNr) const {
  LineNr = lines_->FindFp(fp);
  return LineNr >= 0;
}

bool TView::FindLineText(const std::string& Text, std::int32_t& LineNr) const {
  LineNr = lines_->FindLineText(Text);
  return LineNr >= 0;
}

bool TView::FindCellText(const std::string& Text, std::int32_t ColNr, std::int32_t& LineNr) const {
  LineNr = lines_->FindInColumn(ColNr, Text);
  return LineNr >= 0;
}

bool TView::IsSelected(std::int32_t LineNr) const { return lines_->IsSelected(LineNr); }
std::int32_t TView::SelectedCount() const { return lines_->SelectedCount(); }
std::int32_t TView::SelectedOrAllCount() const {
  const std::int32_t n = SelectedCount();
  // Goes with NextSelectedOrAny: without a selection, an operation covers the whole list.
  return n > 0 ? n : LineCount();
}

void TView::SelectAll() {
  if (SelectionLocked) return;
  lines_->SelectAll();
  if (!UpdatesHeld) {
    Paint();
    DoSelChanged();
  }
}

void TView::UnselectAll() {
  if (SelectionLocked) return;
  // Clearing the selection also drops the current line. Callers that need it as an anchor save it
  // first, as BoxMouseMove does.
  CurrentLineNr = -1;
  lines_->UnselectAll();
  if (!UpdatesHeld) {
    Paint();
    DoSelChanged();
  }
}

void TView::AddToSelection(std::int32_t LineNr) {
  if (SelectionLocked) return;
  if (!lines_->SelectLine(LineNr)) return;
  // The first line selected becomes the current one, and so the start of a later Shift range.
  if (lines_->SelectedCount() == 1) CurrentLineNr = LineNr;
  PaintLine(LineNr);
  DoSelChanged();
}

void TView::RemoveFromSelection(std::int32_t LineNr) {
  if (SelectionLocked) return;
  if (!lines_->UnselectLine(LineNr)) return;
  PaintLine(LineNr);
  DoSelChanged();
}

void TView::ToggleSelected(std::int32_t LineNr) {
  if (IsSelected(LineNr)) RemoveFromSelection(LineNr);
  else AddToSelection(LineNr);
}

// Leaves CurrentLineNr alone, so that repeated Shift clicks all count from the same line.
void TView::SelectRange(std::int32_t LineA, std::int32_t LineB) {
  if (LineCount() == 0) return;
  lines_->SelectRange(LineA, LineB);
  if (!UpdatesHeld) {
    Paint();
    DoSelChanged();
  }
}

std::string TView::SelectedFpsText() const { return lines_->SelectedFpsText(); }
std::string TView::SelectedRowsText() const { return lines_->SelectedRowsText(); }

std::int32_t TView::SelectFpsText(const std::string& Text) {
  std::int32_t n;
  {
    HeldUpdates held(*this);
    n = lines_->SelectFpsText(Text);
  }
  if (!UpdatesHeld) {
    Paint();
    DoSelChanged();
  }
  return n;
}

std::int32_t TView::SelectRowsText(const std::string& Text) {
  std::int32_t n;
  {
    HeldUpdates held(*this);
    n = lines_->SelectRowsText(Text);
  }
  if (!UpdatesHeld) {
    Paint();
    DoSelChanged();
  }
  return n;
}

std::int32_t TView::DeleteFpsText(const std::string& Text) {
  std::int32_t n;
  {
    HeldUpdates held(*this);
    cellEdit_.reset();
    ++linesGeneration_;
    n = lines_->DeleteFpsText(Text);
    // Deleted lines may lie anywhere above the current one, so it is dropped instead of being
    // recalculated as in DeleteLine.
    if (n > 0) CurrentLineNr = -1;
  }
  if (!UpdatesHeld) {
    UpdateScrollRange();
    Paint();
    DoSelChanged();
    if (n > 0) DoListChanged();
  }
  return n;
}

// LineNr is both the place to go on from and the result: callers start with -1 and pass it back in
// for the next line.
bool TView::NextSelected(std::int32_t& LineNr) const { return lines_->NextSelected(LineNr); }
bool TView::NextSelectedFp(std::int32_t& LineNr, std::int32_t& fp) const {
  return lines_->NextSelectedFp(LineNr, fp);
}
bool TView::NextSelectedOrAny(std::int32_t& LineNr) const { return lines_->NextSelectedOrAny(LineNr); }
bool TView::NextSelectedOrAnyFp(std::int32_t& LineNr, std::int32_t& fp) const {
  return lines_->NextSelectedOrAnyFp(LineNr, fp);
}

// True only with exactly one line selected; otherwise the user is told whether to select a line or
// to select fewer.
bool TView::RequireOneSelected(const std::string& Caption) {
  const std::int32_t n = SelectedCount();
  if (n == 1) return true;
  if (n == 0)
    LanNoticeBox(parentWidget(), "¦Merk en og prøv på nytt¦Select one and try again¦Merk ein og prøv igjen",
                 Caption);
  else
    LanNoticeBox(parentWidget(),
                 "¦Merk kun en og prøv på nytt¦Select only one and try again¦Merk berre ein og prøv igjen",
                 Caption);
  return false;
}

bool TView::RequireSelection(const std::string& Caption) {
  if (SelectedCount() > 0) return true;
  LanNoticeBox(parentWidget(),
               "¦Merk en eller flere og prøv på nytt¦Select one or more and try again¦Merk ein eller fleire og "
               "prøv igjen",
               Caption);
  return false;
}

// ---------------------------------------------------------------------------
// Geometry and scrolling

std::int32_t TView::LineTop(std::int32_t LineNr) const { return (LineNr - TopLine) * RowHeight; }

bool TView::LineTopPixel(std::int32_t LineNr, int& Y) const {
  Y = LineTop(LineNr);
  return Y >= 0 && Y < box_->height();
}

bool TView::LineAtBoxPoint(int x, int y, std::int32_t& LineNr) const {
  LineNr = -1;
  if (x < 0 || y < 0 || x >= box_->width() || y >= box_->height() || RowHeight <= 0) return false;
  const std::int32_t line = TopLine + y / RowHeight;
  // The empty space below the last line belongs to no line.
  if (line >= LineCount()) return false;
  LineNr = line;
  return true;
}

bool TView::LineAtPoint(int x, int y, std::int32_t& LineNr) const {
  // Here y is counted from the top of the grid, header included; a point on the header turns
  // negative and hits no line.
  return LineAtBoxPoint(x, y - HeaderHeight, LineNr);
}

bool TView::ColumnAtX(int x, std::int32_t& ColNr) const {
  for (std::size_t c = 0; c < panels_.size(); ++c) {
    const TViewColumn* p = panels_[c];
    // The right border is included, so the pixel where two panels meet goes to the left one: with
    // a width of 100 from x 0, x 100 is still column 0.
    if (x >= p->x() && x <= p->x() + p->width()) {
      ColNr = static_cast<std::int32_t>(c);
      return true;
    }
  }
  ColNr = -1;
  return false;
}

void TView::SetScrollPosition(std::int32_t Pos) {
  // Marks the bar's movements as the grid's own, so that ScrollBarAction and ScrollBarMoved do not
  // treat them as the user's.
  settingScroll_ = true;
  // Qt limits a position to the bar's range, so the range is widened first if it has not caught up
  // with the lines.
  if (Pos > scrollBar_->maximum()) scrollBar_->setMaximum(Pos);
  scrollBar_->setSliderPosition(Pos);
  scrollBar_->setValue(Pos);
  settingScroll_ = false;
}

void TView::ScrollToTop() {
  TopLine = 0;
  LastVisibleLine = VisibleRows - 1;
  SetScrollPosition(0);
  Paint();
}

// Brings the row count, top line and scroll bar into agreement. It has to run after any change to
// the number of lines, the row height or the size of the row area.
void TView::UpdateScrollRange() {
  // Whole rows only: a height of 280 with rows of 17 gives 16, and the 8 pixels left over show
  // part of another row.
  VisibleRows = RowHeight > 0 ? box_->height() / RowHeight : 0;
  const std::int32_t maxTop = std::max(0, LineCount() - VisibleRows);
  // After lines have been removed, the top line moves back so that the last page stays filled.
  if (TopLine > maxTop) TopLine = maxTop;
  if (TopLine < 0) TopLine = 0;
  LastVisibleLine = TopLine + VisibleRows - 1;
  settingScroll_ = true;
  // The range comes before the value, which would otherwise be limited by the old range.
  scrollBar_->setRange(0, maxTop);
  scrollBar_->setSingleStep(1);
  scrollBar_->setPageStep(std::max(1, VisibleRows - 1));
  scrollBar_->setValue(TopLine);
  settingScroll_ = false;
}

// Moves only TopLine and LastVisibleLine and returns how many lines it really moved. The caller
// sets the scroll bar and repaints. A negative n counts as 0.
std::int32_t TView::ScrollUpBy(std::int32_t n) {
  const std::int32_t old = TopLine;
  TopLine = std::max(0, TopLine - std::max(0, n));
  LastVisibleLine = TopLine + VisibleRows - 1;
  return old - TopLine;
}

std::int32_t TView::ScrollDownBy(std::int32_t n) {
  const std::int32_t old = TopLine;
  // The outer limit handles a list shorter than the area: 5 lines with 20 visible would give -15
  // and becomes 0.
  TopLine = std::max(0, std::min(TopLine + std::max(0, n), LineCount() - VisibleRows));
  LastVisibleLine = TopLine + VisibleRows - 1;
  return TopLine - old;
}

std::int32_t TView::ScrollUpOne() {
  if (ScrollUpBy(1) == 0) return 0;
  SetScrollPosition(TopLine);
  // Moves the pixels already drawn, so that only the uncovered strip needs painting. While updates
  // are held the picture is left for the later repaint.
  if (!UpdatesHeld) box_->scroll(0, RowHeight);  // the top row is painted anew
  return 1;
}

std::int32_t TView::ScrollDownOne() {
  if (ScrollDownBy(1) == 0) return 0;
  SetScrollPosition(TopLine);
  if (!UpdatesHeld) box_->scroll(0, -RowHeight);  // the uncovered rows are painted anew
  return 1;
}

void TView::ScrollBarAction(int action) {
  if (settingScroll_) return;
  switch (action) {
    case QAbstractSlider::SliderSingleStepAdd: ScrollDownOne(); break;
    case QAbstractSlider::SliderSingleStepSub: ScrollUpOne(); break;
    case QAbstractSlider::SliderPageStepAdd:
      // The bar moves a full page, while the page keys move one row less.
      ScrollDownBy(VisibleRows);
      Paint();
      break;
    case QAbstractSlider::SliderPageStepSub:
      ScrollUpBy(VisibleRows);
      Paint();
      break;
    case QAbstractSlider::SliderMove: {
      const std::int32_t maxTop = std::max(0, LineCount() - VisibleRows);
      // The slider position is read because the bar's value is still the old one while an action
      // is being reported.
      TopLine = std::clamp(scrollBar_->sliderPosition(), 0, maxTop);
      LastVisibleLine = TopLine + VisibleRows - 1;
      Paint();
      break;
    }
    case QAbstractSlider::SliderToMinimum:
      TopLine = 0;
      LastVisibleLine = TopLine + VisibleRows - 1;
      Paint();
      break;
    case QAbstractSlider::SliderToMaximum:
      // The selection stays where it is.
      TopLine = std::max(0, LineCount() - VisibleRows);
      LastVisibleLine = TopLine + VisibleRows - 1;
      Paint();
      break;
    default: return;
  }
  // The scroll bar shows the top line (it would otherwise take its own step).
  settingScroll_ = true;
  scrollBar_->setSliderPosition(TopLine);
  settingScroll_ = false;
}

void TView::ScrollBarMoved(int value) {
  if (settingScroll_) return;
  const std::int32_t maxTop = std::max(0, LineCount() - VisibleRows);
  TopLine = std::clamp(value, 0, maxTop);
  LastVisibleLine = TopLine + VisibleRows - 1;
  Paint();
}

// Asks for a repaint even while updates are held, unlike Paint.
void TView::InvalidateRows() { box_->update(); }

void TView::Paint() {
  if (UpdatesHeld) return;
  box_->update();
}

void TView::PaintLine(std::int32_t LineNr) {
  if (UpdatesHeld) return;
  int y = 0;
  // A line outside the visible area needs no repaint.
  if (LineTopPixel(LineNr, y)) box_->update(0, y, box_->width(), RowHeight);
  ClearSavedSelection();
}

void TView::PaintVisibleRows() {
  if (!UpdatesHeld) box_->update();
  ClearSavedSelection();
}

// Copies each line's selected mark into a second flag, so that the selection from before a click,
// key or drag step can still be told while the new one is made. PaintLine and PaintVisibleRows
// remove the copy again.
void TView::SaveSelection() {
  for (std::int32_t row = 0; row < LineCount(); ++row) {
    const std::uint16_t f = lines_->GetFlags(row);
    // Lines not selected lose an old copy, so the saved flags match the present selection exactly.
    const std::uint16_t saved = (f & LineSelectedFlag) ? (f | LineSavedSelectionFlag)
                                                       : (f & static_cast<std::uint16_t>(~LineSavedSelectionFlag));
    if (saved != f) lines_->SetFlags(row, saved);
  }
  savedSelection_ = true;
}

void TView::ClearSavedSelection() {
  // Saves walking through all lines on each PaintLine when nothing has been saved.
  if (!savedSelection_) return;
  for (std::int32_t row = 0; row < LineCount(); ++row) {
    const std::uint16_t f = lines_->GetFlags(row);
    if (f & LineSavedSelectionFlag) lines_->SetFlags(row, static_cast<std::uint16_t>(f & ~LineSavedSelectionFlag));
  }
  savedSelection_ = false;
}

// ---------------------------------------------------------------------------
// Painting

QColor TView::RowColour(std::int32_t LineNr) const {
  if (lines_->IsSelected(LineNr)) return QColor::fromRgb(kViewSelectionRgb);
  if ((LineNr + 1) % 3 == 0) return QColor::fromRgb(kViewShadeRgb);
  return Qt::white;
}

QColor TView::RowTextColour(std::int32_t LineNr) const {
  if (lines_->IsSelected(LineNr)) return palette().color(QPalette::Active, QPalette::HighlightedText);
  return Qt::black;
}

void TView::PaintRows(QPainter& Canvas, const QRect& Area) {
  // The size at the first paint becomes the one ViewResize compares with, so the columns are not
  // refitted until the width differs from it.
  if (!firstSizeKnown_) {
    firstSizeKnown_ = true;
    LastWidth = width();
    LastHeight = height();
  }
  ReadViewFont();
  Canvas.setFont(box_->font());
  const int w = box_->width();
  const int h = box_->height();
  int y = 0;
  std::int32_t line = TopLine;
  if (RowHeight > 0 && Area.top() > 0) {
    // Rows above the area to be painted are skipped: for an area starting at y 40 with rows of 17,
    // painting begins two lines below TopLine at y 34.
    const std::int32_t skip = Area.top() / RowHeight;
    line += skip;
    y = skip * RowHeight;
  }
  while (line < LineCount() && y < h && y <= Area.bottom()) {
    Canvas.fillRect(QRect(0, y, w, RowHeight), RowColour(line));
    // An owner's drawing handler may change the pen, font or clipping; restoring keeps that from
    // reaching the next row.
    Canvas.save();
    DrawLine(Canvas, line, y);
    Canvas.restore();
    ++line;
    y += RowHeight;
  }
  // Whatever lies below the last line is painted white, as Qt leaves the old pixels there.
  if (y < h) Canvas.fillRect(QRect(0, y, w, h - y), Qt::white);
}

void TView::DrawLine(QPainter& Canvas, std::int32_t LineNr, int Y) {
  if (LineNr < 0 || LineNr >= LineCount()) return;
  const QRect row(0, Y, box_->width(), RowHeight);
  Canvas.fillRect(row, RowColour(LineNr));
  const QColor textColour = RowTextColour(LineNr);
  Canvas.setPen(textColour);

  // A separator is a rule through the middle of the row; neither its text nor the drawing handlers
  // are used.
  if (lines_->GetFlags(LineNr) & LineSeparatorFlag) {
    Canvas.setPen(Qt::black);
    const int mid = Y + RowHeight / 2;
    Canvas.drawLine(0, mid, width(), mid);
    return;
  }

  std::string changed;
  std::string_view text = lines_->LineTextView(LineNr);
  // The handler gets the line with its cells joined by CR LF and may rewrite it. The change counts
  // for this drawing only; the line store keeps its text.
  if (OnPreCheckLine) {
    std::vector<std::string_view> cells = SplitViewCells(text);
    std::string joined;
    for (std::size_t i = 0; i < cells.size(); ++i) {
      if (i > 0) joined += "\r\n";
      joined.append(cells[i]);
    }
    OnPreCheckLine(LineNr, joined);
    // The cells below are views into this string, so it is declared outside the block and lives
    // until the row is drawn.
    changed = std::move(joined);
    text = changed;
  }
  const std::vector<std::string_view> cells = SplitViewCells(text);
  const QFontMetrics metrics(Canvas.font());
  // Cells without a panel are not drawn, and panels without a cell stay empty.
  const std::size_t n = std::min(cells.size(), panels_.size());
  for (std::size_t c = 0; c < n; ++c) {
    const TViewColumn* panel = panels_[c];
    const int left = panel->x() + 4;
    // A cell begins 4 pixels into its panel and is 5 narrower: a panel of 100 gives a cell of 95.
    const QRect cellRect(left, Y, std::max(0, panel->width() - 5), RowHeight);
    std::string s(cells[c]);
    int x = left;
    if (panel->RightAligned()) {
      // A number wider than its column would lose its leading digits and
      // show another number: it is shown cut on the left with a mark, its
      // whole value in the cell's tool tip.
      s = FittedCellText(metrics, s, panel->width() - 5 - 3);
      const int tw = metrics.horizontalAdvance(QString::fromStdString(s));
      // Leaves 3 pixels free on the right: in a panel at x 0 and 100 wide, a text of 40 starts at
      // 4 + 95 - 40 - 3 = 56 and ends at 96.
      x = left + (panel->width() - 5) - tw - 3;
    }
    Canvas.setPen(textColour);
    // A failing cell drawing (an owner's handler) ends the row quietly.
    try {
      // An owner's handler replaces the whole default drawing, including symbols and the frame
      // around editable cells.
      if (OnDrawCell)
        OnDrawCell(Canvas, LineNr, static_cast<std::int32_t>(c), x, Y, cellRect, s);
      else
        DrawCellDefault(Canvas, LineNr, static_cast<std::int32_t>(c), x, Y, cellRect, s);
    } catch (...) {
      return;
    }
  }
}

std::string TView::FittedCellText(const QFontMetrics& Metrics, const std::string& Text, int Room) {
  const QString text = QString::fromStdString(Text);
  // A symbol cell is passed through whole, since cutting it would destroy the code its picture is
  // chosen by.
  if (IsSymbolCell(Text) || Metrics.horizontalAdvance(text) <= Room) return Text;
  return Metrics.elidedText(text, Qt::ElideLeft, std::max(Room, 0)).toStdString();
}

std::string TView::ShownCellText(std::int32_t LineNr, std::int32_t ColNr) const {
  const TViewColumn* panel = Column(ColNr);
  std::string text = Cell(LineNr, ColNr);
  if (panel == nullptr || !panel->RightAligned()) return text;
  // The same room as in DrawLine: 5 pixels for the cell's margins and 3 on the right. The two must
  // be changed together, or this text will differ from the painted one.
  return FittedCellText(QFontMetrics(box_->font()), text, panel->width() - 5 - 3);
}

std::string TView::CellToolTip(const QPoint& BoxPoint) const {
  std::int32_t line = -1, col = -1;
  if (!LineAtBoxPoint(BoxPoint.x(), BoxPoint.y(), line) ||
      !ColumnAtX(BoxPoint.x(), col))
    return {};
  const std::string whole = Cell(line, col);
  const TViewColumn* panel = Column(col);
  if (panel == nullptr || IsSymbolCell(whole)) return {};
  const int room = panel->width() - 5 - (panel->RightAligned() ? 3 : 0);
  // A tip is given only when the text is wider than its cell; otherwise it would just repeat what
  // can be read there.
  if (QFontMetrics(box_->font()).horizontalAdvance(QString::fromStdString(whole)) <= room) return {};
  return whole;
}

void TView::DrawCellDefault(QPainter& Canvas, std::int32_t LineNr, std::int32_t ColNr, int x, int y,
                            const QRect& Rect, const std::string& s) {
  if (IsSymbolCell(s)) {
    const char32_t symbol = SymbolOfCell(s);
    // The owner's symbol handler comes before the built-in pictures and replaces them for all
    // symbols.
    if (OnDrawSymbol) {
      OnDrawSymbol(Canvas, LineNr, ColNr, x, y, Rect, symbol);
      return;
    }
    // GetGlyph takes a single char, so only symbols below 128 can have a built-in picture; others
    // draw nothing.
    const QPixmap glyph = symbol < 128 ? MyResurs()->GetGlyph(static_cast<char>(symbol)) : QPixmap();
    if (glyph.isNull()) return;
    const int side = Rect.height();
    // The picture is a square as high as the row, centred in the cell: 60 wide and 17 high gives
    // an offset of 21. In a cell narrower than that it starts at x.
    const int left = x + std::max(0, (Rect.width() - side) / 2);
    Canvas.drawPixmap(QRect(left, y, side, side), glyph);
    return;
  }
  Canvas.save();
  // Keeps a long text from running into the next column.
  Canvas.setClipRect(Rect);
  const QFontMetrics metrics(Canvas.font());
  // Drawing at a point places the baseline there, not the top. A row of 17 with a font height of
  // 15 and an ascent of 12 puts it 1 + 12 = 13 pixels below y.
  const int baseline = y + (RowHeight - metrics.height()) / 2 + metrics.ascent();
  Canvas.drawText(QPoint(x, baseline), QString::fromStdString(s));
  Canvas.restore();
  const TViewColumn* panel = Column(ColNr);
  // Editable cells get a grey frame. EditAllowed runs the owner's handler for such cells on every
  // paint, so that handler should be quick and free of side effects.
  if (panel != nullptr && panel->Editable && EditAllowed(LineNr, ColNr)) {
    Canvas.save();
    Canvas.setPen(QColor(192, 192, 192));
    Canvas.setBrush(Qt::NoBrush);
    Canvas.drawRect(Rect.adjusted(0, 0, -1, -1));
    Canvas.restore();
  }
}

bool TView::EditAllowed(std::int32_t LineNr, std::int32_t ColNr) {
  if (EditLocked) return false;
  if (!OnEditCellAllow) return true;
  // Starts as false, so a handler has to allow the edit explicitly. Without a handler it is
  // allowed, unless the grid is locked.
  bool allow = false;
  OnEditCellAllow(this, LineNr, ColNr, allow);
  return allow;
}

// ---------------------------------------------------------------------------
// Events

void TView::ListClicked(TView*, std::int32_t, std::int32_t) {}
void TView::ListDoubleClicked(TView*, std::int32_t, std::int32_t) {}
void TView::ListChanged(TView*) {}
void TView::SelectionChanged(TView*) {}

void TView::KeepCurrentOnSelection() {
  // Acts only when exactly one line is selected and it is not the current one. With several
  // selected there is no telling which should be current.
  if (lines_->SelectedCount() != 1 || lines_->IsSelected(CurrentLineNr)) return;
  std::int32_t line = -1;
  if (lines_->NextSelected(line)) CurrentLineNr = line;
}

// The order is fixed: the signal, the owner's handler, the On handler and last the grid's own
// method. Held updates do not stop clicks, only the two change events below.
void TView::DoListClicked(std::int32_t LineNr, std::int32_t fp) {
  emit StatusChanged();
  if (OwnerListClicked) OwnerListClicked(this, LineNr, fp);
  if (OnListClicked) OnListClicked(this, LineNr, fp);
  ListClicked(this, LineNr, fp);
}

void TView::DoListDoubleClicked(std::int32_t LineNr, std::int32_t fp) {
  if (OwnerListDoubleClicked) OwnerListDoubleClicked(this, LineNr, fp);
  if (OnListDoubleClicked) OnListDoubleClicked(this, LineNr, fp);
  ListDoubleClicked(this, LineNr, fp);
}

void TView::DoListChanged() {
  // Nothing is remembered for later here: whoever holds the updates raises the event after the
  // release.
  if (UpdatesHeld) return;
  emit StatusChanged();
  if (OwnerListChanged) OwnerListChanged(this);
  if (OnListChanged) OnListChanged(this);
  ListChanged(this);
}

void TView::DoSelChanged() {
  if (UpdatesHeld) return;
  emit StatusChanged();
  if (OwnerSelChanged) OwnerSelChanged(this);
  if (OnListSelChanged) OnListSelChanged(this);
  SelectionChanged(this);
}

// ---------------------------------------------------------------------------
// Keyboard

void TView::KeyDown(int& Key, Qt::KeyboardModifiers Shift) {
  // Key is set to 0 when the key has been used, which is how keyPressEvent knows whether to accept
  // the event.
  switch (Key) {
    case Qt::Key_Up: {
      Key = 0;
      // With no line or several selected there is no single line to move from, so the arrows only
      // scroll.
      if (SelectedCount() != 1) {
        ScrollUpOne();
        return;
      }
      std::int32_t target = std::max(CurrentLineNr - 1, 0);
      if (target < TopLine) ScrollUpOne();
      target = std::min(target, LastVisibleLine);
      SaveSelection();
      SelectAndClick(target);
      PaintVisibleRows();
      return;
    }
    case Qt::Key_Down: {
      Key = 0;
      if (SelectedCount() != 1) {
        ScrollDownOne();
        return;
      }
      std::int32_t target = CurrentLineNr + 1;
      // On the last line nothing moves, but the key still counts as used.
      if (target >= LineCount()) return;
      if (target > LastVisibleLine) ScrollDownOne();
      // The counterpart of the limit in Key_Up: a selected line scrolled out above continues at
      // the top visible line.
      target = std::max(target, TopLine);
      SaveSelection();
      SelectAndClick(target);
      PaintVisibleRows();
      return;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // Without exactly one selected line the key stays unused and is offered to the parent, where
      // Enter may mean something else.
      if (SelectedCount() == 1) {
        DoListDoubleClicked(CurrentLineNr, CurrentFp());
        Key = 0;
      }
      return;
    case Qt::Key_PageUp:
      Key = 0;
      // One row less than a page, so that a row from the old page remains in view.
      ScrollUpBy(std::max(1, VisibleRows - 1));
      SetScrollPosition(TopLine);
      Paint();
      return;
    case Qt::Key_PageDown:
      Key = 0;
      ScrollDownBy(std::max(1, VisibleRows - 1));
      SetScrollPosition(TopLine);
      Paint();
      return;
    case Qt::Key_Home:
      // Home and End without Ctrl are left unused.
      if (Shift & Qt::ControlModifier) {
        Key = 0;
        ScrollToTop();
      }
      return;
    case Qt::Key_End:
      if (Shift & Qt::ControlModifier) {
        Key = 0;
        // More than enough lines: ScrollDownBy stops at the last full page.
        ScrollDownBy(LineCount());
        SetScrollPosition(TopLine);
        Paint();
      }
      return;
    default: break;
  }
  // 97 is the code of a lower-case "a", while Qt::Key_A has that of the capital.
  if ((Shift & Qt::ControlModifier) && (Key == Qt::Key_A || Key == 97)) {
    Key = 0;
    // Works as a switch: pressed again with every line selected, it clears the selection.
    if (SelectedCount() < LineCount()) SelectAll();
    else UnselectAll();
  }
}

void TView::KeyUp(int& Key, Qt::KeyboardModifiers Shift) {
  (void)Key;
  (void)Shift;
}

void TView::keyPressEvent(QKeyEvent* Event) {
  int key = Event->key();
  KeyDown(key, Event->modifiers());
  if (key == 0) Event->accept();
  else Event->ignore();
}

void TView::keyReleaseEvent(QKeyEvent* Event) {
  int key = Event->key();
  KeyUp(key, Event->modifiers());
  Event->ignore();
}

void TView::wheelEvent(QWheelEvent* Event) {
  const int delta = Event->angleDelta().y();
  // Accepted even when nothing can scroll, so that the parent does not start scrolling instead.
  Event->accept();
  // An owner's handler takes the wheel over entirely; the grid itself does not scroll then.
  if (OwnerMouseWheel) {
    OwnerMouseWheel(this, delta);
    return;
  }
  if (delta > 0) {
    // Two lines for each event, whatever the size of the wheel movement.
    ScrollUpOne();
    ScrollUpOne();
  } else if (delta < 0) {
    ScrollDownOne();
    ScrollDownOne();
  }
  SetScrollPosition(TopLine);
}

// ---------------------------------------------------------------------------
// Mouse on the rows

void TView::BoxMouseDown(QMouseEvent* Event) {
  const QPoint p = Event->position().toPoint();
  if (Event->button() == Qt::RightButton) {
    if (!hasFocus()) setFocus(Qt::MouseFocusReason);
    std::int32_t line = -1;
    // The right-click handler runs before RowClick, so it still sees the selection from before the
    // click.
    if (OnRowRightClick && LineAtBoxPoint(p.x(), p.y(), line)) OnRowRightClick(this, line, p.x(), p.y(), LineFp(line));
    RowClick(p.x(), p.y());
    return;
  }
  if (Event->button() != Qt::LeftButton) return;
  Dragging = true;
  LastDragLine = -1;
  // Kept in members because RowClick receives only the position.
  ShiftDown = (Event->modifiers() & Qt::ShiftModifier) != 0;
  CtrlDown = (Event->modifiers() & Qt::ControlModifier) != 0;
  if (!hasFocus()) setFocus(Qt::MouseFocusReason);
  RowClick(p.x(), p.y());
}

void TView::BoxDoubleClick(QMouseEvent* Event) {
  if (Event->button() != Qt::LeftButton) return;
  Dragging = true;
  const QPoint p = Event->position().toPoint();
  RowDoubleClick(p.x(), p.y());
}

void TView::BoxMouseUp(QMouseEvent* Event) {
  Dragging = false;
  ShiftDown = (Event->modifiers() & Qt::ShiftModifier) != 0;
  CtrlDown = (Event->modifiers() & Qt::ControlModifier) != 0;
}

void TView::BoxMouseMove(QMouseEvent* Event) {
  if (!(Event->buttons() & Qt::LeftButton)) return;
  // With Shift or Ctrl down the press has already made its selection, which a drag must not
  // replace.
  if (Event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier)) return;
  if (box_->cursor().shape() == Qt::SplitHCursor) box_->unsetCursor();
  if (!Dragging) return;
  const QPoint p = Event->position().toPoint();
  std::int32_t line = -1;
  // Moves within one line change nothing, so the selection is rebuilt only when the mouse reaches
  // another line.
  if (!LineAtBoxPoint(p.x(), p.y(), line) || line == LastDragLine) return;
  SaveSelection();
  LastDragLine = line;
  const std::int32_t current = CurrentLineNr;
  {
    HeldUpdates held(*this);
    UnselectAll();
    // UnselectAll has cleared the current line, which is the fixed end of the drag and is put back
    // here.
    CurrentLineNr = current;
    lines_->SelectRange(current < 0 ? line : current, line);
  }
  PaintVisibleRows();
  DoSelChanged();
}

void TView::RowClick(int x, int y) {
  SaveSelection();
  std::int32_t line = -1;
  if (!LineAtBoxPoint(x, y, line)) {
    // A click below the last line changes nothing, so the copy just made is removed and the
    // selection stands.
    ClearSavedSelection();
    return;
  }
  bool openEditor = false;
  std::int32_t col = -1;
  if (ShiftDown) {
    // The range runs from the current line, or is the clicked line alone when there is none.
    SelectRange(CurrentLineNr < 0 ? line : CurrentLineNr, line);
  } else if (CtrlDown) {
    {
      // The hold ends before DoSelChanged below, so the change is reported once and not
      // suppressed.
      HeldUpdates held(*this);
      ToggleSelected(line);
    }
    DoSelChanged();
  } else {
    {
      HeldUpdates held(*this);
      SelectLine(line);
    }
    if (ColumnAtX(x, col)) {
      const TViewColumn* panel = Column(col);
      // Decided before the event handlers run, but acted on last, after the repaint.
      openEditor = panel != nullptr && panel->Editable && EditAllowed(line, col);
    }
    DoSelChanged();
    DoListClicked(line, LineFp(line));
  }
  PaintVisibleRows();
  // A click that does not open an editor closes the one that may be open on another cell.
  if (openEditor) StartCellEdit(line, col);
  else CloseCellEdit();
}

void TView::RowDoubleClick(int x, int y) {
  std::int32_t line = -1;
  if (!LineAtBoxPoint(x, y, line)) return;
  DoListDoubleClicked(line, CurrentFp());
}

// ---------------------------------------------------------------------------
// Sorting

void TView::ToggleSortColumn(std::int32_t ColNr) {
  // A negative number means the first column.
  if (ColNr < 0) ColNr = 0;
  {
    HeldUpdates held(*this);
    // Both limits count, since the line store may have more columns than there are panels to
    // index.
    if (ColNr >= ColumnCount() || ColNr >= PanelCount) return;
    CloseCellEdit();
    for (TViewColumn* p : panels_) {
      p->SetBold(false);
      p->SortedBy = false;
    }
    TViewColumn* panel = panels_[static_cast<std::size_t>(ColNr)];
    panel->SetBold(true);
    const TColumnCtl* col = lines_->Column(ColNr);
    // A column not yet sorted starts ascending, and a sorted one changes direction.
    SortLinesStable(ColNr, col->Sorted ? !col->Ascending : true);
    // Read after the sort, so the panel shows the state the line store has now.
    panel->SortedBy = col->Sorted;
    panel->Ascending = col->Ascending;
    // The current line follows the selection to its new place.
    CurrentLineNr = -1;
    // Starts from -1 and so finds the first selected line in the new order.
    NextSelected(CurrentLineNr);
  }
  Paint();
  // The hold above has ended, so this is true only when the caller holds updates; then the signal
  // is left out.
  if (!UpdatesHeld) emit StatusChanged();
}

// Sorts in the direction the caller names, unlike ToggleSortColumn, which picks it. A column
// number out of range is ignored.
void TView::SortByColumn(std::int32_t ColNr, bool Ascending) {
  if (ColNr < 0 || ColNr >= ColumnCount()) return;
  CloseCellEdit();
  SortLinesStable(ColNr, Ascending);
  for (std::size_t c = 0; c < panels_.size(); ++c) {
    // All panels are set from the line store, so the former sort column loses its mark.
    const TColumnCtl* col = lines_->Column(static_cast<std::int32_t>(c));
    panels_[c]->SortedBy = col->Sorted;
    panels_[c]->Ascending = col->Ascending;
    panels_[c]->SetBold(static_cast<std::int32_t>(c) == ColNr);
  }
  CurrentLineNr = -1;
  NextSelected(CurrentLineNr);
  Paint();
  if (!UpdatesHeld) emit StatusChanged();
}

void TView::SortLinesStable(std::int32_t ColNr, bool Ascending) {
  // The line store's sort is stable: lines with equal keys keep their order.
  lines_->SortByColumn(ColNr, Ascending);
}

void TView::SortGrouped(bool Ascending, std::int32_t SortCol, std::int32_t GroupCol, const std::string& Prefix) {
  CloseCellEdit();
  lines_->SortGrouped(Ascending, SortCol, GroupCol, Prefix);
  CurrentLineNr = -1;
  NextSelected(CurrentLineNr);
  if (!UpdatesHeld) {
    // Also refreshes the scroll range, which the plain sorts leave alone.
    UpdateScrollRange();
    Paint();
    emit StatusChanged();
  }
}

// ---------------------------------------------------------------------------
// Column panels: click, resize, search

void TView::ColumnClick(TViewColumn* Panel) {
  // While the split cursor shows, the mouse is on a border meant for resizing, so a click there
  // does not sort.
  if (Panel->SplitCursorShowing()) return;
  ToggleSortColumn(Panel->ColNr);
}

void TView::ColumnMouseDown(TViewColumn* Panel, QMouseEvent* Event) {
  const int x = static_cast<int>(Event->position().x());
  Panel->pressed_ = true;
  if (Event->button() == Qt::LeftButton && Panel->splitCursor_) {
    // The split cursor appears at both edges; the position tells which one was taken, with 0 to 2
    // being the left.
    if (x > 2) {
      Panel->ResizingRight = true;
      Panel->ResizeOffset = Panel->width();
    } else {
      Panel->ResizingLeft = true;
      Panel->ResizeOffset = 0;
    }
    // Grabs the mouse so that the drag continues when the pointer leaves the narrow panel.
    // ColumnMouseUp gives it back.
    Panel->grabMouse();
    LastDragLine = -1;
  }
}

void TView::ColumnMouseMove(TViewColumn* Panel, QMouseEvent* Event) {
  const int x = static_cast<int>(Event->position().x());
  const std::size_t idx = static_cast<std::size_t>(Panel->ColNr);
  if (Panel->ResizingRight) {
    const int newWidth = std::max(4, x);
    const int diff = newWidth - Panel->width();
    Panel->setGeometry(Panel->x(), 0, newWidth, HeaderHeight);
    if (idx + 1 < panels_.size()) {
      TViewColumn* next = panels_[idx + 1];
      // The neighbour makes up for the change: widening 100 to 120 narrows the next from 80 to 60.
      // It stops at 4 pixels, after which the columns together grow wider.
      const int nextWidth = std::max(4, next->width() - diff);
      next->setGeometry(Panel->x() + newWidth, 0, nextWidth, HeaderHeight);
    }
    Paint();
    return;
  }
  if (Panel->ResizingLeft) {
    // The first column has no neighbour on its left to share a border with.
    if (idx == 0) return;
    TViewColumn* prev = panels_[idx - 1];
    const int right = Panel->x() + Panel->width();
    // Keeps at least 4 pixels for the panels on both sides of the border.
    const int newLeft = std::clamp(Panel->x() + x, prev->x() + 4, right - 4);
    Panel->setGeometry(newLeft, 0, right - newLeft, HeaderHeight);
    prev->setGeometry(prev->x(), 0, newLeft - prev->x(), HeaderHeight);
    Paint();
    return;
  }
  // Within 3 pixels of either edge the panel offers resizing; ColumnMouseDown and ColumnClick go
  // by this flag.
  const bool nearEdge = x <= 3 || x >= Panel->width() - 3;
  Panel->splitCursor_ = nearEdge;
  Panel->setCursor(nearEdge ? Qt::SplitHCursor : Qt::ArrowCursor);
}

void TView::ColumnMouseUp(TViewColumn* Panel, QMouseEvent* Event) {
  const bool wasPressed = Panel->pressed_;
  Panel->pressed_ = false;
  if (Panel->ResizingLeft || Panel->ResizingRight) {
    Panel->ResizingLeft = false;
    Panel->ResizingRight = false;
    Panel->releaseMouse();
    Panel->splitCursor_ = false;
    Panel->setCursor(Qt::ArrowCursor);
    // The drag moved only the two panels at the border, so the ones further right are lined up
    // now.
    PlacePanels();
    Paint();
    return;
  }
  // A press released outside the panel is dropped, which lets the user change their mind.
  if (!wasPressed || !Panel->rect().contains(Event->position().toPoint())) return;
  if (Event->button() == Qt::RightButton) {
    // The right button opens the search in this column, the left one sorts by it.
    SearchColumnDialog(Panel->ColNr);
  } else if (Event->button() == Qt::LeftButton) {
    ColumnClick(Panel);
  }
}

// ---------------------------------------------------------------------------
// The link's view interface

void TView::LinkHoldUpdates() { HoldUpdates(); }

void TView::LinkReleaseUpdates() {
  // Done while updates are still held, so the new widths appear in the same repaint as the new
  // lines.
  TakeColumnWidthsFromList();
  // Lines fetched again keep their marks; the one marked line stays the
  // line the user is on.
  KeepCurrentOnSelection();
  ReleaseUpdates();
}

void TView::LinkReceiving(std::int64_t Received, std::int64_t Total, std::int64_t ElapsedMs) {
  receiving_ = true;
  if (OwnerReceiving) OwnerReceiving(this, Received, Total, ElapsedMs);
  // The window keeps painting and its timers run while the reply arrives;
  // the user's clicks and keys wait until the list is in, so that nothing
  // the user does can start another request on the busy link. The grid may
  // be gone when this returns: nothing of it is touched after.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TView::LinkReceiveEnded() {
  receiving_ = false;
  if (OwnerReceiveEnded) OwnerReceiveEnded(this);
}

void TView::LinkClearLines() { ClearLines(); }

void TView::LinkClearLinesAndColumns() {
  ClearLines();
  ClearColumns();
}

void TView::LinkSetHeader(const std::string& header) { SetHeader(header); }

void TView::LinkAddAlternativeView(const std::string& name) {
  // Each name is kept once, in the order of first arrival.
  if (std::find(altViews_.begin(), altViews_.end(), name) == altViews_.end()) altViews_.push_back(name);
}

// The width that columns can use, without the scroll bar.
std::int32_t TView::LinkPixelWidth() const { return box_->width(); }

std::int32_t TView::LinkTextPixelWidth(const std::string& text) const {
  // Measured in the font the rows are painted with, so the sender can judge what fits a column.
  return QFontMetrics(box_->font()).horizontalAdvance(QString::fromStdString(text));
}

void TView::LinkFitColumnsToWidth() {
  // Must come first: FitColumnsToWidth shares out the room by the natural widths set here.
  TakeColumnWidthsFromList();
  FitColumnsToWidth();
}

#include "moc_MyView.cpp"
#include "moc_GridInternal.cpp"
