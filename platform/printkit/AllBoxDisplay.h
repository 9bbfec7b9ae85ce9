#pragma once
// The print kit's display: the pages of a document one below the other,
// fitted to the width of the display (or zoomed), with an optional toolbar
// of numbered tools. A tool click goes first to OnToolClick, which may
// handle it and cancel the kit's own action by setting the tool number to 0.

#include <QWidget>

#include <functional>
#include <map>
#include <vector>

#include "platform/printkit/AllBox.h"

class QAction;
class QScrollArea;
class QToolBar;

// Tool numbers of the kit's toolbar.
inline constexpr int kToolSeparator = 1;
inline constexpr int kToolFirstPage = 4;
inline constexpr int kToolPriorPage = 5;
inline constexpr int kToolNextPage = 8;
inline constexpr int kToolLastPage = 9;
inline constexpr int kToolFitWidth = 10;
inline constexpr int kToolZoomIn = 12;
inline constexpr int kToolZoomOut = 13;
inline constexpr int kToolWholePage = 14;
inline constexpr int kToolPrint = 16;        // prints on the document's printer
inline constexpr int kToolSavePdf = 17;      // asks for a file name, writes PDF
inline constexpr int kToolMail = 18;         // no action of the kit's own: its owner mails
inline constexpr int kToolPrintNow = 30;     // prints at once
inline constexpr int kToolPrintDialog = 31;  // the printer dialog, then prints

class TAllBoxDisplay : public QWidget {
  Q_OBJECT
 public:
  explicit TAllBoxDisplay(QWidget* Parent = nullptr);
  ~TAllBoxDisplay() override;

  // The document shown (not owned); the display repaints when it changes.
  void SetDocument(TAllBox* Document);
  TAllBox* Document() const { return doc_; }

  // The toolbar: tools by number in this order (kToolSeparator between
  // groups); an empty list hides it.
  void SetTools(const std::vector<int>& Tools);
  std::vector<int> Tools() const { return tools_; }
  void SetToolEnabled(int Tool, bool Enabled);
  bool ToolEnabled(int Tool) const;
  // Clicks a tool: OnToolClick first, then the kit's own action unless the
  // handler set the number to 0.
  void ClickTool(int Tool);

  std::function<void(int& Tool)> OnToolClick;
  // Called when the toolbar's tools or their states change.
  std::function<void()> OnToolBarChange;

  // Zoom: fit to width (the default), whole page, or a factor of the
  // page's printed size at 96 pixels per inch.
  void FitToWidth();
  void FitWholePage();
  void SetZoom(double Factor);
  double Zoom() const;
  // The current page (0-based): the one last navigated to, or after the
  // user scrolled, the one in the middle of the view; and moving to a page.
  int CurrentPageIndex() const;
  void GoToPage(int Index);

  // --- Clicks on the pages --------------------------------------------------
  // Called for a left-button press on a page: the page (0-based) and the
  // point in kit units from the page's top-left edge. Unset: clicks do
  // nothing.
  std::function<void(int Page, QPointF KitPoint)> OnPageClick;
  // The widget the pages are painted on (it scrolls with them): widgets
  // placed on it (in-place editors) stay over their spot of the page.
  QWidget* PageSurface() const;
  // The page-to-widget transform: a rectangle of a page in kit units as
  // pixels of PageSurface(); empty for a page that is not there.
  QRect KitRectToSurface(int Page, const QRectF& KitRect) const;
  // The reverse: a point of PageSurface() as page and kit point; false
  // when it lies on no page.
  bool SurfaceToKit(QPoint Point, int& Page, QPointF& KitPoint) const;
  // Scrolls so that the rectangle of PageSurface() is in view.
  void EnsureVisible(const QRect& SurfaceRect);

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  class TPageArea;
  void Relayout();
  void RunTool(int Tool);
  void ToolBarChanged();

  TAllBox* doc_ = nullptr;
  QToolBar* toolBar_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  TPageArea* area_ = nullptr;
  std::vector<int> tools_;
  std::map<int, QAction*> actions_;
  enum class ZoomMode { Width, Page, Factor } zoomMode_ = ZoomMode::Width;
  double zoom_ = 1.0;
  int current_ = 0;        // the page navigated to, or seen in the middle
  bool scrolling_ = false;  // GoToPage is moving the view
};
