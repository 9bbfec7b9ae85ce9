#pragma once
// Parts of the grid shared by its source files (not for other users).

#include <QWidget>

#include <string_view>
#include <vector>

class TView;

// The row area of the grid: paints the visible rows through the grid and
// hands its mouse events to it.
class TViewBox : public QWidget {
  Q_OBJECT
 public:
  explicit TViewBox(TView* view);
  // Number of paint events handled (for measurements).
  long PaintCount() const { return paintCount_; }

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  TView* view_;
  long paintCount_ = 0;
};

// The cells of a line text (separated by CR, an LF after the CR belonging
// to the separator).
std::vector<std::string_view> SplitViewCells(std::string_view line);
// A cell of exactly two characters beginning with '#'.
bool IsSymbolCell(std::string_view cell);
// The second character of a symbol cell.
char32_t SymbolOfCell(std::string_view cell);
