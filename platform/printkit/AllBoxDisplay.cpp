/*
 * Shows the pages of a document in a scrolling window, with a tool bar that moves between pages,
 * zooms, prints and saves as PDF. Changes to the document, the zoom mode or the viewport size all
 * end in Relayout, which sets one scale for the inner page area. Page rectangles are worked out
 * from that scale on demand and never stored, so painting, clicks and coordinate conversion agree.
 * The document is borrowed, and its OnChange slot belongs to the display while attached. The
 * current page follows the scroll bar, except while GoToPage moves the bar itself.
 */
#include "platform/printkit/AllBoxDisplay.h"

#include <QAction>
#include <QEvent>
#include <QMouseEvent>
#include <QFileDialog>
#include <QMessageBox>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kGap = 8;                       // pixels around and between pages
// 96 pixels and 254 kit units both make an inch, so an A4 width of 2100 units gives 793.7, rounded
// to 794 pixels.
constexpr double kScreenUnitsPerKit = 96.0 / 254.0;  // pixels per kit unit at zoom 1

struct ToolText {
  int id;
  const char* text;
  const char* tip;
};
// SetTools reads these texts with fromUtf8, so the arrow escapes must be stored as UTF-8.
constexpr ToolText kToolTexts[] = {
    {kToolFirstPage, "|\u25C0", "First page"},   {kToolPriorPage, "\u25C0", "Previous page"},
    {kToolNextPage, "\u25B6", "Next page"},      {kToolLastPage, "\u25B6|", "Last page"},
    {kToolFitWidth, "\u2194", "Fit to width"},   {kToolZoomIn, "+", "Zoom in"},
    {kToolZoomOut, "\u2212", "Zoom out"},        {kToolWholePage, "\u25A1", "Whole page"},
    {kToolPrint, "Print", "Print"},              {kToolSavePdf, "PDF", "Save as PDF"},
    {kToolMail, "E-mail", "Send by e-mail"},     {kToolPrintNow, "Print now", "Print at once"},
    {kToolPrintDialog, "Print...", "Choose a printer and print"},
};

}  // namespace

// The pages, drawn one below the other on a grey ground.
class TAllBoxDisplay::TPageArea : public QWidget {
 public:
  explicit TPageArea(TAllBoxDisplay& Owner) : QWidget(nullptr), owner_(Owner) {
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(128, 128, 128));
    setPalette(pal);
  }

  double scale = kScreenUnitsPerKit;  // pixels per kit unit

  // Stacks the pages downwards, centred in the widget but never nearer than kGap to its left edge.
  // Since x depends on width(), the widget must be resized before the positions count. Two A4
  // portrait pages at zoom 1 are 794 x 1123 pixels, so the second starts at y = 8 + 1123 + 8 =
  // 1139.
  std::vector<QRect> PageRects() const {
    std::vector<QRect> rects;
    const TAllBox* doc = owner_.doc_;
    if (!doc) return rects;
    int y = kGap;
    for (int i = 0; i < doc->PageCount(); ++i) {
      const QSize s = doc->PageSize(i);
      const int w = std::max(1, int(std::lround(s.width() * scale)));
      const int h = std::max(1, int(std::lround(s.height() * scale)));
      const int x = std::max(kGap, (width() - w) / 2);
      rects.emplace_back(x, y, w, h);
      y += h + kGap;
    }
    return rects;
  }

  // Must add up heights and gaps as PageRects does, or the last page would be cut off or followed
  // by empty ground. Without pages only the gaps remain: 16 x 8.
  QSize ContentSize() const {
    int w = 0, h = kGap;
    if (const TAllBox* doc = owner_.doc_) {
      for (int i = 0; i < doc->PageCount(); ++i) {
        const QSize s = doc->PageSize(i);
        w = std::max(w, int(std::lround(s.width() * scale)));
        h += int(std::lround(s.height() * scale)) + kGap;
      }
    }
    return QSize(w + 2 * kGap, h);
  }

 protected:
  void mousePressEvent(QMouseEvent* Event) override {
    int page = -1;
    QPointF kit;
    // The click is consumed only if a handler is set and the point lies on a page; clicks on the
    // grey ground go to the base class.
    if (Event->button() == Qt::LeftButton && owner_.OnPageClick &&
        owner_.SurfaceToKit(Event->position().toPoint(), page, kit)) {
      owner_.OnPageClick(page, kit);
      Event->accept();
      return;
    }
    QWidget::mousePressEvent(Event);
  }
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const TAllBox* doc = owner_.doc_;
    if (!doc) return;
    const std::vector<QRect> rects = PageRects();
    for (int i = 0; i < int(rects.size()); ++i) {
      const QRect& r = rects[i];
      // DrawPage replays all operations of a page, so pages scrolled out of view are skipped.
      if (!r.intersects(visibleRegion().boundingRect())) continue;
      p.fillRect(r.translated(2, 2), QColor(90, 90, 90));
      p.fillRect(r, Qt::white);
      doc->DrawPage(i, p, QRectF(r));
    }
  }

 private:
  TAllBoxDisplay& owner_;
};

TAllBoxDisplay::TAllBoxDisplay(QWidget* Parent) : QWidget(Parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  toolBar_ = new QToolBar(this);
  toolBar_->setToolButtonStyle(Qt::ToolButtonTextOnly);
  toolBar_->hide();
  layout->addWidget(toolBar_);
  scroll_ = new QScrollArea(this);
  scroll_->setWidgetResizable(false);
  scroll_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  scroll_->setBackgroundRole(QPalette::Dark);
  area_ = new TPageArea(*this);
  scroll_->setWidget(area_);
  // Watching the viewport rather than the display also catches size changes caused by a scroll bar
  // or the tool bar appearing.
  scroll_->viewport()->installEventFilter(this);
  // The current page is the first one whose bottom edge plus gap reaches the middle of the view.
  // With A4 at zoom 1, a view 600 high and value 900, the middle is 1200; page 0 ends at 1130 + 8,
  // so page 1 is current.
  connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
    if (scrolling_) return;
    const int middle = value + scroll_->viewport()->height() / 2;
    const std::vector<QRect> rects = area_->PageRects();
    for (int i = 0; i < int(rects.size()); ++i)
      if (rects[i].bottom() + kGap >= middle) {
        current_ = i;
        return;
      }
  });
  layout->addWidget(scroll_, 1);
}

TAllBoxDisplay::~TAllBoxDisplay() {
  // The callback captures this display, so it must be removed before the display goes. The
  // document in turn must outlive the display or be detached first with SetDocument(nullptr).
  if (doc_) doc_->OnChange = nullptr;
}

void TAllBoxDisplay::SetDocument(TAllBox* Document) {
  if (doc_) doc_->OnChange = nullptr;
  doc_ = Document;
  if (doc_) doc_->OnChange = [this] { Relayout(); };
  Relayout();
}

bool TAllBoxDisplay::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched == scroll_->viewport() && Event->type() == QEvent::Resize) Relayout();
  return QWidget::eventFilter(Watched, Event);
}

// Without pages the two fit modes keep the previous scale; the floor of 0.01 keeps it positive in
// a very small view.
void TAllBoxDisplay::Relayout() {
  int maxW = 0, maxH = 0;
  if (doc_) {
    for (int i = 0; i < doc_->PageCount(); ++i) {
      maxW = std::max(maxW, doc_->PageSize(i).width());
      maxH = std::max(maxH, doc_->PageSize(i).height());
    }
  }
  const QSize view = scroll_->viewport()->size();
  switch (zoomMode_) {
    case ZoomMode::Width:
      // Room for the vertical scroll bar, so that fitting does not flicker.
      if (maxW > 0)
        area_->scale = std::max(0.01, double(view.width() - 2 * kGap - scroll_->verticalScrollBar()->sizeHint().width()) / maxW);
      break;
    // The widest width and the tallest height may come from different pages, so every page fits.
    // A4 in an 800 x 600 view: min(784 / 2100, 584 / 2970) = 0.197.
    case ZoomMode::Page:
      if (maxW > 0 && maxH > 0)
        area_->scale = std::max(0.01, std::min(double(view.width() - 2 * kGap) / maxW,
                                               double(view.height() - 2 * kGap) / maxH));
      break;
    case ZoomMode::Factor: area_->scale = zoom_ * kScreenUnitsPerKit; break;
  }
  if (!doc_ || current_ >= doc_->PageCount()) current_ = 0;
  const QSize content = area_->ContentSize();
  // At least as wide as the view, so that PageRects can centre narrow pages.
  area_->resize(std::max(content.width(), view.width()), content.height());
  area_->update();
}

void TAllBoxDisplay::FitToWidth() {
  zoomMode_ = ZoomMode::Width;
  Relayout();
}

void TAllBoxDisplay::FitWholePage() {
  zoomMode_ = ZoomMode::Page;
  Relayout();
}

void TAllBoxDisplay::SetZoom(double Factor) {
  zoom_ = std::clamp(Factor, 0.1, 8.0);
  zoomMode_ = ZoomMode::Factor;
  Relayout();
}

// Taken from the real scale, not from zoom_, so zooming in after a fit continues from the size on
// screen.
double TAllBoxDisplay::Zoom() const { return area_->scale / kScreenUnitsPerKit; }

int TAllBoxDisplay::CurrentPageIndex() const { return current_; }

void TAllBoxDisplay::GoToPage(int Index) {
  const std::vector<QRect> rects = area_->PageRects();
  if (rects.empty()) return;
  current_ = std::clamp(Index, 0, int(rects.size()) - 1);
  // setValue emits valueChanged at once. Near the end of the document the bar may stop short of
  // the page's top, and the handler would then replace the requested page by the one in the
  // middle.
  scrolling_ = true;
  scroll_->verticalScrollBar()->setValue(rects[current_].top() - kGap);
  scrolling_ = false;
}

QWidget* TAllBoxDisplay::PageSurface() const { return area_; }

// Scales by the rounded pixel size of the page, so the full page maps exactly onto its rectangle.
// Edges are rounded singly, which lets neighbouring rectangles meet without a gap. An unknown page
// gives an empty rectangle.
QRect TAllBoxDisplay::KitRectToSurface(int Page, const QRectF& KitRect) const {
  const std::vector<QRect> rects = area_->PageRects();
  if (!doc_ || Page < 0 || Page >= int(rects.size())) return {};
  const QRect& r = rects[Page];
  const QSize s = doc_->PageSize(Page);
  if (s.width() <= 0 || s.height() <= 0) return {};
  const double sx = double(r.width()) / s.width();
  const double sy = double(r.height()) / s.height();
  const int left = r.left() + int(std::lround(KitRect.left() * sx));
  const int top = r.top() + int(std::lround(KitRect.top() * sy));
  const int right = r.left() + int(std::lround(KitRect.right() * sx));
  const int bottom = r.top() + int(std::lround(KitRect.bottom() * sy));
  // QRect's two-point form includes the second corner, hence the - 1: edges 8 and 802 give pixels
  // 8 to 801, 794 wide.
  return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

// Page and KitPoint are written only on success; a point between pages returns false. On an A4
// page 794 wide starting at x = 8, x = 405 gives 397 * 2100 / 794 = 1050, the middle.
bool TAllBoxDisplay::SurfaceToKit(QPoint Point, int& Page, QPointF& KitPoint) const {
  const std::vector<QRect> rects = area_->PageRects();
  if (!doc_) return false;
  for (int i = 0; i < int(rects.size()); ++i) {
    const QRect& r = rects[i];
    if (!r.contains(Point)) continue;
    const QSize s = doc_->PageSize(i);
    if (r.width() <= 0 || r.height() <= 0) return false;
    Page = i;
    KitPoint = QPointF(double(Point.x() - r.left()) * s.width() / r.width(),
                       double(Point.y() - r.top()) * s.height() / r.height());
    return true;
  }
  return false;
}

void TAllBoxDisplay::EnsureVisible(const QRect& SurfaceRect) {
  // Centre plus half the size as margin covers the whole rectangle with 4 pixels to spare.
  scroll_->ensureVisible(SurfaceRect.center().x(), SurfaceRect.center().y(), SurfaceRect.width() / 2 + 4,
                         SurfaceRect.height() / 2 + 4);
}

void TAllBoxDisplay::SetTools(const std::vector<int>& Tools) {
  tools_ = Tools;
  toolBar_->clear();
  actions_.clear();
  for (int id : tools_) {
    if (id == kToolSeparator) {
      toolBar_->addSeparator();
      continue;
    }
    // A number missing from the table still gets a button, labelled with the number itself.
    QString text = QString::number(id), tip;
    for (const ToolText& t : kToolTexts)
      if (t.id == id) text = QString::fromUtf8(t.text), tip = QString::fromUtf8(t.tip);
    QAction* action = toolBar_->addAction(text);
    action->setToolTip(tip);
    action->setData(id);
    connect(action, &QAction::triggered, this, [this, id] { ClickTool(id); });
    actions_[id] = action;
  }
  toolBar_->setVisible(!tools_.empty());
  ToolBarChanged();
}

void TAllBoxDisplay::SetToolEnabled(int Tool, bool Enabled) {
  auto it = actions_.find(Tool);
  // Unchanged or absent tools return early, so OnToolBarChange reports real changes only.
  if (it == actions_.end() || it->second->isEnabled() == Enabled) return;
  it->second->setEnabled(Enabled);
  ToolBarChanged();
}

bool TAllBoxDisplay::ToolEnabled(int Tool) const {
  auto it = actions_.find(Tool);
  return it != actions_.end() && it->second->isEnabled();
}

void TAllBoxDisplay::ToolBarChanged() {
  if (OnToolBarChange) OnToolBarChange();
}

void TAllBoxDisplay::ClickTool(int Tool) {
  if (OnToolClick) OnToolClick(Tool);
  // Tested after the handler has run; 0 has no built-in action.
  if (Tool != 0) RunTool(Tool);
}

void TAllBoxDisplay::RunTool(int Tool) {
  // -1 for a document without pages, which is harmless because GoToPage returns before using the
  // index.
  const int last = doc_ ? doc_->PageCount() - 1 : 0;
  switch (Tool) {
    case kToolFirstPage: GoToPage(0); break;
    case kToolPriorPage: GoToPage(CurrentPageIndex() - 1); break;
    case kToolNextPage: GoToPage(CurrentPageIndex() + 1); break;
    case kToolLastPage: GoToPage(last); break;
    case kToolFitWidth: FitToWidth(); break;
    case kToolZoomIn: SetZoom(Zoom() * 1.25); break;
    case kToolZoomOut: SetZoom(Zoom() / 1.25); break;
    case kToolWholePage: FitWholePage(); break;
    case kToolPrint:
    case kToolPrintNow:
      if (doc_ && !doc_->Print()) QMessageBox::warning(this, windowTitle(), doc_->LastError());
      break;
    case kToolPrintDialog: {
      if (!doc_) break;
      const QStringList names = TAllBox::PrinterNames();
      // A PrinterIndex outside the current list, including -1, falls back to the default printer.
      const QPrinterInfo info = doc_->PrinterIndex >= 0 && doc_->PrinterIndex < names.size()
                                    ? QPrinterInfo::printerInfo(names[doc_->PrinterIndex])
                                    : QPrinterInfo::defaultPrinter();
      QPrinter printer(info, QPrinter::HighResolution);
      printer.setCopyCount(std::max(1, doc_->Copies));
      QPrintDialog dialog(&printer, this);
      if (dialog.exec() == QDialog::Accepted && !doc_->PrintTo(printer))
        QMessageBox::warning(this, windowTitle(), doc_->LastError());
      break;
    }
    case kToolSavePdf: {
      if (!doc_) break;
      QString name = QFileDialog::getSaveFileName(this, QString(), doc_->Title, QStringLiteral("PDF (*.pdf)"));
      if (name.isEmpty()) break;
      // Appended to whatever was typed: "report.v2" becomes "report.v2.pdf", while "report.PDF"
      // stays as it is.
      if (!name.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)) name += QLatin1String(".pdf");
      if (!doc_->SavePdf(name)) QMessageBox::warning(this, windowTitle(), doc_->LastError());
      break;
    }
    default: break;  // the e-mail tool and unknown numbers: the owner's handler only
  }
}

#include "moc_AllBoxDisplay.cpp"
